// The commands of the benchmark module "kernels". Each takes a seed and returns a digest of its work.
#pragma once

enum kernel_t { KERNEL_INTEGERS, KERNEL_VECTORS, KERNEL_CALLS, KERNEL_MEMORY, KERNEL_COUNT };
