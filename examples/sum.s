; Adds the numbers 1 to 10 and leaves the total (55, 0x37) in RAM at the word "total",
; then stays in a loop so that a loader or debugger can read the result. A debug session
; stops first at main, the entry.
        .code
start::
main::
        mov.w #0x0A00, sp
        clr.w r4
        mov.w #10, r5
next:   add.w r5, r4
        dec.w r5
        jnz next
        mov.w r4, &total
done:   jmp done

        .bss
total:: .ds 2

; The reset vector, the last word of the interrupt vectors, points at start. Nothing
; refers to the vectors, so the linker is told to keep them.
        .rseg INTVEC:CONST
        .keep
        .org 0x1E
        .dw start
