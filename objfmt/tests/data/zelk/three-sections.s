 .code
start:: mov #0x0A00, sp
 mov &value, r4
done: jmp done
 .const
value: .dw 0x1234
 .rseg INTVEC:CONST
 .keep
 .org 0x1E
 .dw start
