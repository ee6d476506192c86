; The program nested.c as a compiler writes it, with a start-up that sets the stack and
; enters main, and the reset vector pointing at the start-up:
;
;  1  int total;
;  2  void leaf(void)
;  3  {   total += 1;
;  4  }
;  5  void middle(void)
;  6  {   leaf();
;  7      total += 2;
;  8  }
;  9  int main(void)
; 10  {   int i;
; 11      middle();
; 12      for (i = 3; i; --i) leaf();
; 13      leaf();
; 14      for (;;) ;
; 15  }
;
; Every line that can carry a position gets its C line first; the assembler counts the
; lines after a .line directive on from there.
        .code
start:: mov.w #0x0a00, sp
        br #main

        .line 2 "nested.c"
leaf::  .proc
        .line 2 "nested.c"
        .root
        .line 3 "nested.c"
        add.w #1, &total
        .line 4 "nested.c"
        ret
        .line 4 "nested.c"
        .endproc

        .line 5 "nested.c"
middle:: .proc
        .line 5 "nested.c"
        .root
        .line 6 "nested.c"
        call #leaf
        .line 7 "nested.c"
        add.w #2, &total
        .line 8 "nested.c"
        ret
        .line 8 "nested.c"
        .endproc

        .line 9 "nested.c"
main::  .proc
        .line 9 "nested.c"
        .root
        .line 10 "nested.c"
        mov.w #0x0a00, sp
        .line 11 "nested.c"
        call #middle
        .line 12 "nested.c"
        mov.w #3, r5
        .line 12 "nested.c"
spin::  call #leaf
        .line 12 "nested.c"
        dec.w r5
        .line 12 "nested.c"
spinTest:: jnz spin
        .line 13 "nested.c"
        call #leaf
        .line 14 "nested.c"
idle::  jmp idle
        .line 15 "nested.c"
        .endproc

        .bss
        .root
total:: .ds 2

; Nothing refers to the vectors, so the linker is told to keep them.
        .rseg INTVEC:CONST
        .keep
        .org 0x1E
        .dw start
