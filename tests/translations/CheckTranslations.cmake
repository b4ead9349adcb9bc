# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a .ts file is behind the sources (a text added, changed or gone
# without update_translations run) or holds an entry without a finished
# translation, so no text ships untranslated.
# cmake -DLUPDATE=... -DPROJECT_IN=... -DGENERATE_PROJECT=... -DOPTIONS=...
#       -DTS_FILES=... -DWORK_DIR=... -P CheckTranslations.cmake

file(MAKE_DIRECTORY ${WORK_DIR})
set(project_json ${WORK_DIR}/project.json)
execute_process(COMMAND ${CMAKE_COMMAND} -DIN_FILE=${PROJECT_IN} -DOUT_FILE=${project_json} -P ${GENERATE_PROJECT}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not describe the sources for lupdate")
endif()

set(problems "")
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  set(copy ${WORK_DIR}/${name})
  file(COPY_FILE ${ts} ${copy})
  execute_process(COMMAND ${LUPDATE} -project ${project_json} ${OPTIONS} -ts ${copy}
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "lupdate failed on ${name}: ${errors}")
  endif()
  file(READ ${ts} kept)
  file(READ ${copy} updated)
  if(NOT kept STREQUAL updated)
    string(APPEND problems "${name} is behind the sources: build the update_translations target and translate what it adds\n")
  endif()
  foreach(mark "type=\"unfinished\"" "type=\"vanished\"" "type=\"obsolete\"" "<translation></translation>" "<numerusform></numerusform>")
    string(FIND "${kept}" "${mark}" at)
    if(at GREATER -1)
      string(APPEND problems "${name} holds an entry with ${mark}\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
