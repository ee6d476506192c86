 .code
 mov #1/0, r4
 mov #0x12345, r4
 mov #1<<100, r4
a equ b+1
b equ a
 ds -1
 org 0xffffffff
 dw 0x100000000
