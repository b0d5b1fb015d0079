# Run by CPack before it packs: writes the commit into a source tarball's cmake/commit.txt, where the
# build of the unpacked tree finds it (cmake/BuildCommit.cmake). Binary packages are left alone.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/cmake/commit.txt)
if(EXISTS ${staged})
  execute_process(COMMAND git -C ${CPACK_KELVANE_SOURCE_DIR} rev-parse HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit)
    file(WRITE ${staged} "${commit}\n")
  endif()
endif()
