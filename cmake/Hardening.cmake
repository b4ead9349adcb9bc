# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The hardening Debian builds its packages with, for the optimised builds (and
# so the package): a position-independent executable, stack protection and
# stack clash probes, control-flow protection, checked string and memory
# functions, and relocations made read-only before the program runs.
# Included only when the sanitizers are off: their builds keep their own flags.

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(WARNING "The linker cannot make a position-independent executable:\n${pie_output}")
endif()

set(hardened $<CONFIG:Release,RelWithDebInfo>)
set(hardening_options -fstack-protector-strong -Wformat -Werror=format-security)
# Not every target has these (-fcf-protection is x86 only).
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "TESSARAN_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    list(APPEND hardening_options ${flag})
  endif()
endforeach()
add_compile_options("$<${hardened}:${hardening_options}>")
# The checked functions need the optimiser to know object sizes; both
# hardened configurations optimise. -U first: a value from CXXFLAGS would
# otherwise be a redefinition.
add_compile_options("$<${hardened}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options("$<${hardened}:LINKER:-z,relro;LINKER:-z,now>")
