# The system libraries Panelite links, as imported targets that are found the same way when
# Panelite is built and when its installed package is loaded (PaneliteConfig.cmake includes this
# file): the exported targets name only Panelite::tinfo and Panelite::sdl2, never a library's
# path, so an install carries over to a machine whose libraries lie elsewhere.
#
#   panelite_find_tinfo(FOUND)  Panelite::tinfo: terminfo (setupterm, tigetstr), from the
#                               pkg-config module tinfo, else from FindCurses (ncurses)
#   panelite_find_sdl2(FOUND)   Panelite::sdl2: SDL2, from its CMake package (SDL2::SDL2), else
#                               from the pkg-config module sdl2
#
# Each sets FOUND to TRUE or FALSE in the caller's scope and makes its target where it is
# found; a second call finds the target already made. panelite_find_tinfo also sets
# PANELITE_TINFO_LINK_FLAGS: the library as -l flags, for a pkg-config file.

function(panelite_find_tinfo found)
  set(${found} FALSE PARENT_SCOPE)
  if(TARGET Panelite::tinfo)
    set(${found} TRUE PARENT_SCOPE)
    return()
  endif()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PANELITE_TINFO QUIET IMPORTED_TARGET tinfo)
  endif()
  if(TARGET PkgConfig::PANELITE_TINFO)
    add_library(Panelite::tinfo INTERFACE IMPORTED)
    set_target_properties(Panelite::tinfo PROPERTIES
      INTERFACE_LINK_LIBRARIES PkgConfig::PANELITE_TINFO)
    set(flags)
    foreach(lib ${PANELITE_TINFO_LIBRARIES})
      list(APPEND flags -l${lib})
    endforeach()
  else()
    # ncurses without a pkg-config file, or a curses library that has the terminfo functions.
    set(CURSES_NEED_NCURSES TRUE)
    find_package(Curses QUIET)
    if(NOT CURSES_FOUND)
      return()
    endif()
    add_library(Panelite::tinfo INTERFACE IMPORTED)
    set_target_properties(Panelite::tinfo PROPERTIES
      INTERFACE_LINK_LIBRARIES "${CURSES_LIBRARIES}"
      INTERFACE_INCLUDE_DIRECTORIES "${CURSES_INCLUDE_DIRS}")
    set(flags)
    foreach(lib ${CURSES_LIBRARIES})
      if(lib MATCHES "^-")
        list(APPEND flags ${lib})
      else()
        get_filename_component(name ${lib} NAME_WE)
        string(REGEX REPLACE "^lib" "" name ${name})
        list(APPEND flags -l${name})
      endif()
    endforeach()
  endif()
  set(PANELITE_TINFO_LINK_FLAGS "${flags}" PARENT_SCOPE)
  set(${found} TRUE PARENT_SCOPE)
endfunction()

function(panelite_find_sdl2 found)
  set(${found} FALSE PARENT_SCOPE)
  if(TARGET Panelite::sdl2)
    set(${found} TRUE PARENT_SCOPE)
    return()
  endif()
  find_package(SDL2 CONFIG QUIET)
  if(TARGET SDL2::SDL2)
    add_library(Panelite::sdl2 INTERFACE IMPORTED)
    set_target_properties(Panelite::sdl2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)
  else()
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(PANELITE_SDL2 QUIET IMPORTED_TARGET sdl2)
    endif()
    if(NOT TARGET PkgConfig::PANELITE_SDL2)
      return()
    endif()
    add_library(Panelite::sdl2 INTERFACE IMPORTED)
    set_target_properties(Panelite::sdl2 PROPERTIES
      INTERFACE_LINK_LIBRARIES PkgConfig::PANELITE_SDL2)
  endif()
  set(${found} TRUE PARENT_SCOPE)
endfunction()
