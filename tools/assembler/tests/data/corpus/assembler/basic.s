 .code
start: mov #1, r5
 jmp start
 rept 3
 db 1
 endr
m macro a
 mov a, r6
 endm
 m @r5
