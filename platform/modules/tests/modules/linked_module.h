/*
 * Declares the function the test program calls without loading the library.
 */
#pragma once
int ZwLinkedValue();
