; Three procedures deep with labels inside each, as real code has them: loop heads, the
; places a call returns to, the stop. With NO_LABELS defined the same code assembles
; without them (the loops jump by $ either way), so the bytes are the same.
; Each callee saves on entry, highest first, the registers it changes. From the stop on
; the program only restores them, so each frame holds the registers the program has when
; it returns into that frame.
#ifdef NO_LABELS
#define LABEL(name)
#else
#define LABEL(name) name:
#endif
        .code
main::  .proc
        .root
        mov.w #0x0A00, sp
        mov.w #0xA10A, r10
        mov.w #0xB11B, r11
        mov.w #0xC12C, r12
        mov.w #0x0D0D, r13
        mov.w #3, r14
LABEL(m_loop)   dec.w r14
        jnz $-2
        call #level1
LABEL(m_back)   jmp $
        .endproc

level1:: .proc
        .root
        push.w r12
        push.w r11
        push.w r10
        mov.w #0x5555, r10
        mov.w #0x5656, r11
        mov.w #2, r12
LABEL(l1_loop)  dec.w r12
        jnz $-2
        mov.w #level2, r15
        call r15
LABEL(l1_back)  pop.w r10
        pop.w r11
        pop.w r12
        ret
        .endproc

level2:: .proc
        .root
        push.w r12
        push.w r11
        mov.w #0x6666, r11
        mov.w #3, r12
LABEL(l2_loop)  dec.w r12
        jnz $-2
        push.w #0x2222
LABEL(l2_stop)  nop
        pop.w r11               ; drops 0x2222 into a register restored next
        pop.w r11
        pop.w r12
        ret
        .endproc
