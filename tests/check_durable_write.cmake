# orvella-decode under strace: the export's temporary file is flushed to disk before it is renamed
# into place, and its folder after the rename, so that a power cut leaves the old export or the
# new one, never an empty file.
#
#   cmake -DSTRACE=... -DDECODER=... -DSAMPLE=... -DWORK=... -P check_durable_write.cmake

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# LeakSanitizer cannot run under ptrace; in a sanitizer build its leak check is left out here.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                        ${STRACE} -o ${WORK}/trace.txt -e trace=fsync,rename,renameat,renameat2,openat
                        ${DECODER} csv -o ${WORK}/out.csv ${SAMPLE}
                RESULT_VARIABLE code ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "orvella-decode under strace exited with ${code}: ${errors}")
endif()

# The steps from the creation of the temporary file on.
file(STRINGS ${WORK}/trace.txt lines)
set(steps "")
set(writing FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^openat\\(.*\\.orvella-.*O_CREAT")
    set(writing TRUE)
  elseif(NOT writing)
  elseif(line MATCHES "^fsync\\(")
    list(APPEND steps fsync)
  elseif(line MATCHES "^rename.*\\.orvella-.*out\\.csv")
    list(APPEND steps rename)
  elseif(line MATCHES "^openat\\(.*O_DIRECTORY")
    list(APPEND steps open-folder)
  endif()
endforeach()
if(NOT steps STREQUAL "fsync;rename;open-folder;fsync")
  message(FATAL_ERROR "steps after the temporary file was made: '${steps}'")
endif()
