# Extracts the template of the game's texts from the sources:
#   cmake -DROOT=<source dir> -DOUTPUT=<file> [-DCURRENT=<template>] -P MakeTemplate.cmake
# Every text the player reads is a literal in a call of Translate(context,
# text), TranslatePlural(context, text, count) or Listed(context, text),
# with a comment just before it that starts "TRANSLATORS:" as the note for
# its translators. A text with {placeholders} is marked
# python-brace-format, so that msgfmt --check compares a translation's
# placeholders with it. With CURRENT, the new template is compared with
# that one instead (all but the header's date), and an out-of-date
# template is an error.
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/cli/*.h
     ${ROOT}/cli/*.cpp ${ROOT}/net/*.h ${ROOT}/net/*.cpp ${ROOT}/ui/*.h ${ROOT}/ui/*.cpp)
list(SORT sources)
file(READ ${ROOT}/CMakeLists.txt top)
string(REGEX MATCH "project\\(masumeguri VERSION ([0-9.]+)" _ "${top}")
execute_process(
  COMMAND xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=Translate:1c,2 --keyword=TranslatePlural:1c,2,2 --keyword=Listed:1c,2
          --add-comments=TRANSLATORS: --add-location=file --package-name=masumeguri --package-version=${CMAKE_MATCH_1}
          --copyright-holder= --msgid-bugs-address=https://masumeguri.github.io/ --output=${OUTPUT} ${sources}
  WORKING_DIRECTORY ${ROOT}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "xgettext could not extract the template")
endif()
execute_process(
  COMMAND awk -f ${CMAKE_CURRENT_LIST_DIR}/BraceFormat.awk ${OUTPUT}
  OUTPUT_FILE ${OUTPUT}.marked
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the placeholders of the template could not be marked")
endif()
file(RENAME ${OUTPUT}.marked ${OUTPUT})
if(DEFINED CURRENT)
  file(READ ${OUTPUT} made)
  file(READ ${CURRENT} kept)
  foreach(text made kept)
    string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" ${text} "${${text}}")
  endforeach()
  if(NOT made STREQUAL kept)
    execute_process(COMMAND diff -u ${CURRENT} ${OUTPUT})
    message(FATAL_ERROR "po/masumeguri.pot is out of date with the sources; "
                        "remake it with: cmake --build <build dir> --target update-pot")
  endif()
endif()
