// Shader program set-up; null when a shader does not compile or the program does not link.
function init_sp(g,vss,fss){
var v=ls(g,g.VERTEX_SHADER,vss),f=ls(g,g.FRAGMENT_SHADER,fss),p;
if(!v||!f){return null;}
p=g.createProgram();
g.attachShader(p,v);g.attachShader(p,f);g.linkProgram(p);
if(!g.getProgramParameter(p,g.LINK_STATUS)){return null;}
return p;
}
function ls(g,t,src){
var s=g.createShader(t);
g.shaderSource(s,src);g.compileShader(s);
if(!g.getShaderParameter(s,g.COMPILE_STATUS)){g.deleteShader(s);return null;}
return s;
}
