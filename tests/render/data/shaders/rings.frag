#ifdef GL_ES
precision mediump float;
#endif
// Concentric rings that drift with time, tinted by the main colour.
uniform vec2 u_resolution;
uniform vec4 u_mainColor;
uniform vec4 u_time;
uniform vec2 u_screenSize;
uniform vec4 u_extraData;
varying vec4 v_position;
void main() {
    vec2 p = v_position.xy / u_resolution - 0.5;
    float rings = 0.5 + 0.5 * sin(length(p) * 40.0 - u_time.x * 4.0);
    gl_FragColor = vec4(u_mainColor.rgb, u_mainColor.a * rings + u_extraData.x * 0.0 + u_screenSize.x * 0.0);
}
