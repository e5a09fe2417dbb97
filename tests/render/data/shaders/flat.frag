#ifdef GL_ES
precision mediump float;
#endif
// Fills the quad with the main colour; declares only the uniform it uses.
uniform vec4 u_mainColor;
void main() {
    gl_FragColor = u_mainColor;
}
