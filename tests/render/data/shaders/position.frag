#ifdef GL_ES
precision mediump float;
#endif
// Shows where each pixel lies in the quad: red grows to the right, green upwards.
uniform vec2 u_resolution;
varying vec4 v_position;
void main() {
    gl_FragColor = vec4(v_position.x / u_resolution.x, v_position.y / u_resolution.y, 0.0, 1.0);
}
