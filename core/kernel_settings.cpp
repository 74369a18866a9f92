/*
 * Defines the one shared settings record, starting from its member defaults.
 */
#include "core/kernel_settings.h"

KernelSettings kernel_settings;
