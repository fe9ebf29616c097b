# Fails unless the engine's dynamic symbol table defines exactly the functions
# of include/orva_pos.h and its soname is liborva_pos.so.1.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" names "${symbols}")
set(found "")
foreach(name ${names})
  string(STRIP "${name}" name)
  list(APPEND found "${name}")
endforeach()
list(SORT found)
set(expected orva_pos_options_free orva_pos_options_new orva_pos_options_set_clock orva_pos_options_set_code_page
  orva_pos_options_set_rule_output orva_pos_print orva_pos_printer_status orva_pos_render orva_pos_result_bytes
  orva_pos_result_finding_code
  orva_pos_result_finding_count orva_pos_result_finding_key orva_pos_result_finding_location
  orva_pos_result_finding_message orva_pos_result_finding_severity orva_pos_result_free orva_pos_result_reason
  orva_pos_result_status orva_pos_version)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exports are: ${found}\nexpected: ${expected}")
endif()
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT dynamic MATCHES "Library soname: \\[liborva_pos\\.so\\.1\\]")
  message(FATAL_ERROR "the soname of ${LIBRARY} is not liborva_pos.so.1")
endif()
