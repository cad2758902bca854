// The sun's shadow map for PCF shadows, made ahead of three.js so that its
// colour attachment is one byte a texel: only the depth the shadow pass
// writes is ever read, yet three.js would give the target four channels of
// colour, 16 MB never sampled at 2048². The depth texture is the one three.js
// makes itself, so shadows draw the same.
import {
  type DirectionalLight,
  DepthFormat,
  DepthTexture,
  LessEqualCompare,
  LinearFilter,
  RedFormat,
  UnsignedByteType,
  UnsignedIntType,
  WebGLRenderTarget,
} from "three";

/** Gives `light` its shadow map at its `shadow.mapSize`; call before its first frame, after setting the size. */
export function giveSunShadowMap(light: DirectionalLight): void {
  const { x, y } = light.shadow.mapSize;
  light.shadow.map?.dispose();
  const map = new WebGLRenderTarget(x, y, { format: RedFormat, type: UnsignedByteType, generateMipmaps: false });
  map.texture.name = `${light.name}.shadowMapColour`;
  const depth = new DepthTexture(x, y, UnsignedIntType);
  depth.name = `${light.name}.shadowMap`;
  depth.format = DepthFormat;
  depth.compareFunction = LessEqualCompare;
  depth.minFilter = LinearFilter;
  depth.magFilter = LinearFilter;
  map.depthTexture = depth;
  light.shadow.map = map;
}
