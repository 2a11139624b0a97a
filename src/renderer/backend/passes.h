// What is drawn over a batch after its stages.
#pragma once

// These two expect the batch's positions to be in use as the vertex array.
void RB_DynamicLightPass();
void RB_FogVolumePass();

// The debug views, in white and in front of everything.
void RB_ShowTriangles();
void RB_ShowNormals();
