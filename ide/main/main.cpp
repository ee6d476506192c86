/*
 * Registers the MSP430 main window before orvaneMain, whose result becomes the exit status.
 */
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/main/StartUp.h"

int main(int argc, char** argv)
{
    registerMSP430MainWindow();
    return orvaneMain(argc, argv);
}
