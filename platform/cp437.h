/// @file
/// Code page 437 and Unicode: the character each of the PC's 256 codes shows and back, and the
/// one UTF-8 decoder and encoder the library, its backends and its test kit use.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace panelite {

/// @name Code page 437 and UTF-8
/// The 256 codes of the PC's character set as Unicode characters, and UTF-8 read and written
/// strictly.
/// @{

/// The Unicode character that code page 437 code c shows: the PC's pictures for 01h-1Fh and 7Fh
/// (smileys, card suits, arrows, the house), not control characters; 00h is U+0020 and FFh
/// U+00A0, the two blanks.
/// @param c The code. @return Its character.
char32_t cp437_to_unicode(std::uint8_t c);
/// The code page 437 code that shows Unicode character u; U+0020 is 20h (not 00h, which shows
/// the same). No control character (U+0000-U+001F, U+007F) has one.
/// @param u A Unicode code point. @return The code, or -1 when code page 437 has none.
int cp437_from_unicode(char32_t u);

/// What utf8_decode_step() found at the start of its bytes.
enum class Utf8Result : std::uint8_t {
  CHARACTER,  ///< A well-formed character: `code`, `length` bytes long.
  NEED_MORE,  ///< The bytes (all `length` of them) begin a character but end before it does.
  INVALID,    ///< Not the start of a well-formed character: skip `length` bytes.
};
/// One step of UTF-8 decoding.
struct Utf8Step {
  Utf8Result result;   ///< What was found.
  char32_t code;       ///< The character (CHARACTER only; otherwise 0).
  std::size_t length;  ///< The bytes it covers.
};
/// Decodes the character at the start of `bytes`, strictly: only the shortest form of a code
/// point of U+0000-U+10FFFF that is no surrogate (U+D800-U+DFFF) is well-formed, so the leads
/// C0h, C1h and F5h-FFh, overlong forms, surrogates and anything past U+10FFFF are INVALID. An
/// INVALID step covers the maximal part that could have begun a character (at least one byte:
/// a stray continuation byte, a bad lead, or a lead with the continuation bytes that still fit
/// it), so that decoding goes on at the first byte that may start one. Empty bytes are
/// NEED_MORE with length 0.
/// @param bytes The bytes, any. @return The step.
Utf8Step utf8_decode_step(std::string_view bytes);
/// Encodes character u as UTF-8 into out.
/// @param u The character. @param out Room for 4 bytes.
/// @return The bytes written (1-4), or 0 when u is a surrogate or past U+10FFFF.
std::size_t utf8_encode(char32_t u, char out[4]);
/// Appends character u as UTF-8 to s (nothing when u is a surrogate or past U+10FFFF).
/// @param s The text. @param u The character.
void utf8_append(std::string& s, char32_t u);
/// @}

}  // namespace panelite

#pragma GCC visibility pop
