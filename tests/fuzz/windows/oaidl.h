/*
 * Leaves VARIANT incomplete, which is enough for pointers and references to it.
 */
#pragma once

struct VARIANT;
