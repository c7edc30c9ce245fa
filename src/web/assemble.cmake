# Puts the page together: page.html with its style, the engine (WebAssembly
# inlined as base64 by Emscripten), the page's scripts and the bundled
# examples, all in one file.
#   cmake -DSOURCE=dir -DENGINE=zelkor-engine.js -DEXAMPLES=a.txt|b.txt
#         -DVERSION=1.0.0 -DOUT=zelkor.html -P assemble.cmake

cmake_minimum_required(VERSION 3.20)

file(READ ${SOURCE}/page.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${ENGINE} engine)
file(READ ${SOURCE}/model.js model)
file(READ ${SOURCE}/page.js script)

# Inside <script>, the text must not close the element.
foreach(part engine model script)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds \"</script\"; it cannot be put inside the page")
  endif()
endforeach()

# The examples as hex, so that their bytes arrive unchanged.
string(REPLACE "|" ";" examples "${EXAMPLES}")
set(listed "")
foreach(path IN LISTS examples)
  get_filename_component(name ${path} NAME)
  file(READ ${path} bytes HEX)
  if(listed)
    string(APPEND listed ",")
  endif()
  string(APPEND listed "{\"name\":\"${name}\",\"hex\":\"${bytes}\"}")
endforeach()

string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "<!--STYLE-->" "<style>\n${style}</style>" page "${page}")
string(REPLACE "<!--EXAMPLES-->" "<script id=\"zelkor-examples\" type=\"application/json\">[${listed}]</script>" page "${page}")
string(REPLACE "<!--ENGINE-->" "<script id=\"zelkor-engine\">\n${engine}</script>" page "${page}")
string(REPLACE "<!--MODEL-->" "<script id=\"zelkor-model\">\n${model}</script>" page "${page}")
string(REPLACE "<!--SCRIPT-->" "<script id=\"zelkor-page\">\n${script}</script>" page "${page}")
file(WRITE ${OUT} "${page}")
