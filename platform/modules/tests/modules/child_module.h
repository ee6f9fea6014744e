/*
 * Declares the function ZWPARENT.DLL calls in the library it links.
 */
#pragma once
int ZwChildValue();
