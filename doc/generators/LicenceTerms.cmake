# Writes the manual's licence terms: the body of the installer's licence text, under the
# IDE's product name where the installer names its own.
# Arguments: -DIN=the installer's License.htm -DOUT=the fragment -DFROM=... -DTO=...
file(READ ${IN} text)
string(REGEX REPLACE ".*<body>\n?" "" text "${text}")
string(REGEX REPLACE "</body>.*" "" text "${text}")
string(REPLACE "${FROM}" "${TO}" text "${text}")
file(WRITE ${OUT}.partial "${text}")
file(RENAME ${OUT}.partial ${OUT})
