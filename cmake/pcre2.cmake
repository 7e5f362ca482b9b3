# PCRE2's 8-bit library, which the table core matches regular expressions
# with: Debian's libpcre2-dev through pkg-config, or, for Windows, the static
# library that scripts/windows.sh builds from Debian's source into
# VT_PCRE2_PREFIX. Either way the target is vt_pcre2.
set(VT_PCRE2_PREFIX "" CACHE PATH "A PCRE2 install to link statically (the Windows build)")
add_library(vt_pcre2 INTERFACE)
if(VT_PCRE2_PREFIX)
  set(pcre2_library ${VT_PCRE2_PREFIX}/lib/libpcre2-8.a)
  if(NOT EXISTS ${pcre2_library})
    message(FATAL_ERROR "No ${pcre2_library}: build PCRE2 first (scripts/windows.sh does)")
  endif()
  target_include_directories(vt_pcre2 SYSTEM INTERFACE ${VT_PCRE2_PREFIX}/include)
  target_link_libraries(vt_pcre2 INTERFACE ${pcre2_library})
  target_compile_definitions(vt_pcre2 INTERFACE PCRE2_STATIC)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
  target_link_libraries(vt_pcre2 INTERFACE PkgConfig::PCRE2)
endif()
