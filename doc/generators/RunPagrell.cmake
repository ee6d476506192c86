# Runs pagrell over the staged manual into html/, keeps its log, and fails on a fatal
# error or on a file it could not copy.
file(MAKE_DIRECTORY ${HTML})
execute_process(COMMAND ${PAGRELL} contents.xml ${HTML} . -t template.htm
                WORKING_DIRECTORY ${STAGE}
                RESULT_VARIABLE status ERROR_VARIABLE log OUTPUT_VARIABLE out)
file(WRITE ${LOG}.partial "${out}${log}")
file(RENAME ${LOG}.partial ${LOG})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pagrell failed (status ${status}):\n${log}")
endif()
string(REGEX MATCHALL "[^\n]*(Can't copy|warning:|referenced by html files)[^\n]*" problems "${log}")
if(problems)
  string(REPLACE ";" "\n" problems "${problems}")
  message(FATAL_ERROR "The manual has files that cannot be copied or links to nothing:\n${problems}")
endif()
