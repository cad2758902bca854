// Sketch inflation: outline in, inflated mesh out. The algorithm lands here.
