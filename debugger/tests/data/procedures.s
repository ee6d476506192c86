; Procedures for the function look-up: labels inside them, a procedure nested in
; another, and code outside every procedure.
        .code
main::  .proc
        .root
        mov.w #2, r5
head:   dec.w r5
        jnz head
inner:  .proc
        .root
        nop
inside: nop
        .endproc
after:  jmp $
        .endproc
loose:  nop
last::  .proc
        .root
        ret
        .endproc
