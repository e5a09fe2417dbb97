// Draws the quad raised by u_extraData.y units; hands the shader its corner as the built-in stage does.
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform vec4 u_extraData;
varying vec4 v_position;
void main() {
    gl_Position = u_MVPMatrix * (a_position + vec4(0.0, u_extraData.y, 0.0, 0.0));
    v_position = a_position;
}
