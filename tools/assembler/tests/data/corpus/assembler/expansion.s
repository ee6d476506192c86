 .code
 rept 2000000000
 nop
 endr
dbl macro x
 dbl x\,x
 endm
 dbl a
twice macro
 twice
 twice
 endm
 twice
