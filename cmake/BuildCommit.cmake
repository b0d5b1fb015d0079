# Writes OUTPUT with KELVANE_COMMIT, the commit SOURCE_DIR is checked out at ("-dirty" with local
# changes). A tree made by `git archive` has no history; its commit.txt was filled in by the archive.
set(commit "")
if(EXISTS ${SOURCE_DIR}/.git)  # not the history of some repository the tree was unpacked into
  execute_process(COMMAND git -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(commit STREQUAL "")
  file(READ ${SOURCE_DIR}/cmake/commit.txt commit)
  string(STRIP "${commit}" commit)
  if(commit MATCHES "^[0-9a-f]+$")
    string(SUBSTRING ${commit} 0 12 commit)
  else()
    set(commit "unknown")
  endif()
endif()
set(text "#pragma once\n#define KELVANE_COMMIT \"${commit}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
