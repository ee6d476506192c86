; Code that the linker's optimizer may change, since the source says .OPT: the branch
; jumps over an instruction that nothing reaches.
        .OPT
        .code
start::
        mov.w   #0x0A00, sp
        br      #work
        mov.w   #1, r4
work:   call    #wait
        jmp     work
wait:   ret
