; A counter bumped three calls deep, written as a compiler writes one for this C file,
; with a start-up routine that sets the stack and calls main:
;
;  1  int total;
;  2  void inner(void)
;  3  {   total += 1;
;  4  }
;  5  void outer(void)
;  6  {   inner();
;  7  }
;  8  int main(void)
;  9  {
; 10  again:
; 11      outer();
; 12      goto again;
; 13  }
;
; Line 1 has no code. Every store to total writes the next count, so a breakpoint on a
; write of a given value stops at a known call; main's first instruction runs on every
; round.
        .code
start::
        mov.w #0x0a00, sp
        call #main
        jmp start

        .line 2 "chain.c"
inner:: .proc
        .line 3 "chain.c"
        add.w #1, &total
        .line 4 "chain.c"
        ret
        .endproc

        .line 5 "chain.c"
outer:: .proc
        .line 6 "chain.c"
        call #inner
        .line 7 "chain.c"
        ret
        .endproc

        .line 8 "chain.c"
main::  .proc
        .line 11 "chain.c"
        call #outer
        .line 12 "chain.c"
        jmp main
        .endproc

        .bss
total:: .ds 2

; The reset vector points at start; nothing refers to the vectors, so they are kept.
        .rseg INTVEC:CONST
        .keep
        .org 0x1E
        .dw start
