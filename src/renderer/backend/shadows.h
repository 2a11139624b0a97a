// The two kinds of model shadow: volumes counted in the stencil buffer, and the model flattened onto the ground.
#pragma once

// Takes the place of drawing for a batch of the shadow shader.
void RB_BuildStencilShadow();

// At the end of a view: darkens every pixel that lies inside a volume.
void RB_StencilShadowFinish();

// The deformation of the projection-shadow shader.
void RB_FlattenToShadowPlane();
