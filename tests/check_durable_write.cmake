# orvella-decode under strace: the export's temporary file is flushed to disk before it is renamed
# into place, and its folder after the rename, so that a power cut leaves the old export or the
# new one, never an empty file. ARGS gives the command and its options, separated by blanks (a CSV
# export when not set), and OUTPUT the name of the file it writes; the helper programs it starts
# are followed.
#
#   cmake -DSTRACE=... -DDECODER=... -DSAMPLE=... -DWORK=... [-DARGS="..."] [-DOUTPUT=...]
#         -P check_durable_write.cmake

if(NOT DEFINED ARGS)
  set(ARGS csv)
endif()
separate_arguments(ARGS UNIX_COMMAND "${ARGS}")
if(NOT DEFINED OUTPUT)
  set(OUTPUT out.csv)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# LeakSanitizer cannot run under ptrace; in a sanitizer build its leak check is left out here.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                        ${STRACE} -f -o ${WORK}/trace.txt -e trace=fsync,rename,renameat,renameat2,openat
                        ${DECODER} ${ARGS} -o ${WORK}/${OUTPUT} ${SAMPLE}
                RESULT_VARIABLE code ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "orvella-decode under strace exited with ${code}: ${errors}")
endif()

# The steps from the creation of the temporary file on.
file(STRINGS ${WORK}/trace.txt lines)
set(steps "")
set(writing FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9]+ +)?openat\\(.*\\.orvella-.*O_CREAT")
    set(writing TRUE)
  elseif(NOT writing)
  elseif(line MATCHES "^([0-9]+ +)?fsync\\(")
    list(APPEND steps fsync)
  elseif(line MATCHES "^([0-9]+ +)?rename.*\\.orvella-.*${OUTPUT}")
    list(APPEND steps rename)
  elseif(line MATCHES "^([0-9]+ +)?openat\\(.*O_DIRECTORY")
    list(APPEND steps open-folder)
  endif()
endforeach()
if(NOT steps STREQUAL "fsync;rename;open-folder;fsync")
  message(FATAL_ERROR "steps after the temporary file was made: '${steps}'")
endif()
