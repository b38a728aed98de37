#pragma once

#include <cstddef>

/**
 * Backs a freshly allocated picture with memory before the renderer writes it. The kernel takes a
 * page-table lock for every first touch of a page, one lock per 2 MiB region; workers that fill
 * neighbouring tiles of one picture would otherwise queue on the same lock for most of their
 * faults. Here each of a_Workers threads touches whole 2 MiB regions of its own, and transparent
 * huge pages are requested where the system offers them, so that the rendering itself faults
 * no more.
 */
void prefaultInParallel(unsigned char* a_Memory, std::size_t a_Size, std::size_t a_Workers);
