# Joins the sections of the reference text into one file.
string(REPLACE "|" ";" PARTS "${PARTS}")
file(WRITE "${OUT}" "")
foreach(part IN LISTS PARTS)
  file(READ "${part}" text)
  file(APPEND "${OUT}" "${text}")
endforeach()
