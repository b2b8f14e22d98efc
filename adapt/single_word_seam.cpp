/*
 * Defines the seam's object pointer, null until Plug sets it.
 */
#include "adapt/single_word_seam.h"

t_SingleWordAjust* t_SingleWordAjust::ms_pInstance = nullptr;
