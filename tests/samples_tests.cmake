# The bundled samples: regenerated and compared byte for byte with the committed files, decoded by
# orvella-decode with each export, and checked for what they are meant to show.
#
# Included by tests/CMakeLists.txt to define the tests. The command-line checks run this same
# file as a script (cmake -P) with CHECK set to the check's name.

# What the samples hold; the checks below and samples/README.md give these numbers.
set(ORVELLA_SAMPLE_FRAMES 368)
set(ORVELLA_SAMPLE_TYPE0_FRAMES 181)
set(ORVELLA_SAMPLE_TYPE1_FRAMES 187)
set(ORVELLA_SAMPLE_NAMES orvella-pass.kss orvella-pass.txt)

if(CMAKE_SCRIPT_MODE_FILE)
  # Runs orvella-decode with the C locale (decimal point "."); sets status, output and errors.
  function(run_decoder)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${DECODER} ${ARGN}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "orvella-decode ${ARGN} exited with ${code}: ${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
    set(errors "${err}" PARENT_SCOPE)
  endfunction()

  function(expect_count text pattern expected what)
    string(REGEX MATCHALL "${pattern}" matches "${text}")
    list(LENGTH matches count)
    if(NOT count EQUAL expected)
      message(FATAL_ERROR "${what}: ${count}, expected ${expected}")
    endif()
  endfunction()

  # Lines of a file, each of which must end with CR LF. (file(READ) in text form loses the CRs.)
  function(expect_crlf_lines path expected what)
    file(READ ${path} hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    expect_count("${bytes}" "0a " ${expected} "${what}")
    expect_count("${bytes}" "0d 0a " ${expected} "${what} ending with CR LF")
  endfunction()

  function(expect_contains text part what)
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: '${part}' not found")
    endif()
  endfunction()

  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  if(CHECK STREQUAL "regenerate")
    execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "make-samples exited with ${code}")
    endif()
    foreach(name IN LISTS ORVELLA_SAMPLE_NAMES)
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${SAMPLES}/${name}
                      RESULT_VARIABLE differs)
      if(differs)
        message(FATAL_ERROR "samples/${name} is not what make-samples writes; "
                            "run the target update-samples and commit the result")
      endif()
    endforeach()
  elseif(CHECK STREQUAL "csv")
    run_decoder(csv -o ${WORK}/out.csv ${SAMPLE})
    math(EXPR lines "${ORVELLA_SAMPLE_FRAMES} + 1")
    expect_crlf_lines(${WORK}/out.csv ${lines} "CSV lines")
    file(READ ${WORK}/out.csv csv)
    string(SUBSTRING "${csv}" 0 18 firstField)
    if(NOT firstField STREQUAL "Elapsed Time     ;")
      message(FATAL_ERROR "CSV header begins with '${firstField}'")
    endif()
    expect_contains("${errors}" "(${ORVELLA_SAMPLE_FRAMES} frames)" "message on standard error")
  elseif(CHECK STREQUAL "report")
    # Slot 1 holds a type-0 frame, slot 2 a type-1 frame.
    foreach(slot 1 2)
      run_decoder(report --slot ${slot} -o ${WORK}/out.tlm ${SAMPLE})
      expect_crlf_lines(${WORK}/out.tlm 127 "report lines of slot ${slot}")
      file(READ ${WORK}/out.tlm report)
      math(EXPR type "${slot} - 1")
      expect_contains("${report}" "Frame Type ID                   ${type} " "frame type of slot ${slot}")
    endforeach()
  elseif(CHECK STREQUAL "jsonl")
    run_decoder(jsonl ${SAMPLE})
    expect_count("${output}" "\n" ${ORVELLA_SAMPLE_FRAMES} "JSON lines")
    expect_count("${output}" "\"type\":0" ${ORVELLA_SAMPLE_TYPE0_FRAMES} "type-0 frames")
    expect_count("${output}" "\"type\":1" ${ORVELLA_SAMPLE_TYPE1_FRAMES} "type-1 frames")
    if(SAMPLE MATCHES "\\.kss$")
      expect_contains("${output}" "{\"slot\":1,\"timestamp\":\"18.03.2021 10:14:07.960 UTC\",\"type\":0,"
                      "first frame")
      expect_count("${output}" "\"timestamp\":\"18\\.03\\.2021 [0-9:.]+ UTC\"" ${ORVELLA_SAMPLE_FRAMES}
                   "time-stamped frames")
    else()
      expect_count("${output}" "\"timestamp\":\"\"" ${ORVELLA_SAMPLE_FRAMES} "frames without time stamp")
    endif()
  endif()
  return()
endif()

target_sources(core-tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/make_samples/tests/sample_generator_test.cpp)
target_link_libraries(core-tests PRIVATE orvella-sample-gen)

set(checkDir ${CMAKE_CURRENT_BINARY_DIR}/samples-checks)
add_test(NAME samples.regenerated-identical
         COMMAND ${CMAKE_COMMAND} -DCHECK=regenerate -DGENERATOR=$<TARGET_FILE:make-samples>
                 -DSAMPLES=${PROJECT_SOURCE_DIR}/samples -DWORK=${checkDir}/regenerate
                 -P ${CMAKE_CURRENT_LIST_FILE})
foreach(sample IN LISTS ORVELLA_SAMPLE_NAMES)
  foreach(check csv report jsonl)
    add_test(NAME samples.decode.${sample}.${check}
             COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -DDECODER=$<TARGET_FILE:orvella-decode>
                     -DSAMPLE=${PROJECT_SOURCE_DIR}/samples/${sample} -DWORK=${checkDir}/${sample}-${check}
                     -P ${CMAKE_CURRENT_LIST_FILE})
  endforeach()
endforeach()
