#pragma once
// OpenGL with every core entry point declared; the library behind them dispatches to the
// context that is current.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
