# Every text the sources pass to Qt's translation is in each catalogue, translated, and the
# catalogues hold nothing else: lupdate, run over the sources into a copy of each file, must
# leave it as it is. Run with -DSOURCE_DIR=... -DLUPDATE=... -DWORK_DIR=... -DTS_FILES=a;b
# -DOPTIONS=....
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  file(READ ${ts} committed)
  foreach(mark unfinished vanished obsolete)
    string(FIND "${committed}" "type=\"${mark}\"" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name} holds an entry marked ${mark}: translate it, or run the "
        "target update_translations")
    endif()
  endforeach()
  if(committed MATCHES "<translation></translation>|<translation/>")
    message(FATAL_ERROR "${name} holds an empty translation")
  endif()
  file(MAKE_DIRECTORY ${WORK_DIR})
  file(COPY ${ts} DESTINATION ${WORK_DIR})
  execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCE_DIR}/src -ts ${WORK_DIR}/${name}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}: ${errors}")
  endif()
  file(READ ${WORK_DIR}/${name} updated)
  if(NOT updated STREQUAL committed)
    execute_process(COMMAND diff -u ${ts} ${WORK_DIR}/${name} OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "${name} is not the catalogue of the sources' texts (a text new or "
      "changed in the sources, or one they no longer have): run the target "
      "update_translations and translate what it marks unfinished.\n${difference}")
  endif()
endforeach()
