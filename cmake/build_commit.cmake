# Writes OUTPUT, a header that defines HAULAGE_COMMIT: the commit the build is made from (`git
# describe`, with "-dirty" when the checkout has changes), or COMMIT when it is given (a source
# tree without git history), or "unknown". Run with `cmake -P` at every build; the header is
# rewritten only when the commit changes, so an unchanged checkout rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... [-DCOMMIT=...] -P build_commit.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT COMMIT)
  set(COMMIT unknown)
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE)
    # Only the source tree's own history counts, not that of a checkout it was unpacked in.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND top)
      file(REAL_PATH ${top} top)
      file(REAL_PATH ${SOURCE_DIR} source)
    endif()
    if(NOT failed AND top STREQUAL source)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
        OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND described)
        set(COMMIT ${described})
      endif()
    endif()
  endif()
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "#pragma once\n#define HAULAGE_COMMIT \"@COMMIT@\"\n" @ONLY)
