// The focus effect's pass: outside the mask (red channel of tMask) colours
// are pulled 40 % toward light grey; inside they stay. Off, it passes the
// picture through unchanged.
export const DesaturateShader = {
  name: "DesaturateShader",
  uniforms: {
    tDiffuse: { value: null },
    tMask: { value: null },
    uEnabled: { value: 0 },
  },
  vertexShader: /* glsl */ `
    varying vec2 vUv;
    void main() {
      vUv = uv;
      gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
    }
  `,
  fragmentShader: /* glsl */ `
    uniform sampler2D tDiffuse;
    uniform sampler2D tMask;
    uniform float uEnabled;
    varying vec2 vUv;
    void main() {
      vec4 colour = texture2D(tDiffuse, vUv);
      if (uEnabled < 0.5) {
        gl_FragColor = colour;
        return;
      }
      float m = texture2D(tMask, vUv).r;
      float luma = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
      float grey = luma + (0.7 - luma) * 0.4;
      gl_FragColor = vec4(mix(vec3(grey), colour.rgb, m), colour.a);
    }
  `,
};
