s struc
b field BYTE
 endstruc
 .data
v dv s = 1, 2
 if 0
 keep
 else
 dw 1
 endif
f proc
 endproc
 loop 1
 endloop
 rept 65535
 rept 65535
 nop
 endr
 endr
