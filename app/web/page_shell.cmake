# Writes the page's shell with the program's icon in it: each @ICON_N@ of
# the shell becomes the icon drawn at N x N pixels as a data: URL, so that
# the page in one file carries its icon too and no request goes out for it.
cmake_minimum_required(VERSION 3.20)
# -DIN=shell.html -DOUT=file.html -DICONS=folder (as tovik_make_icons writes it) -DSIZES=a|b
string(REPLACE "|" ";" SIZES "${SIZES}")
file(READ "${IN}" text)
foreach(size IN LISTS SIZES)
  file(READ "${ICONS}/${size}x${size}/apps/tovik.png" hex HEX)
  # Every byte percent-encoded: a few kilobytes, and no base64 to write.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "%\\1" url "${hex}")
  string(REPLACE "@ICON_${size}@" "data:image/png,${url}" text "${text}")
endforeach()
if(text MATCHES "@ICON_[0-9]+@")
  message(FATAL_ERROR "${IN} asks for an icon size that is not drawn: ${CMAKE_MATCH_0}")
endif()
file(WRITE "${OUT}" "${text}")
