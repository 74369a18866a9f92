];}
function bind(g,t,b,l,n){g.bindBuffer(t,b);g.vertexAttribPointer(l,n,g.FLOAT,false,0,0);g.enableVertexAttribArray(l);}
function draw(g,p,b){
var c=g.canvas,AB=g.ARRAY_BUFFER,EAB=g.ELEMENT_ARRAY_BUFFER,s,pm=M4(),mv=M4(),nm=M4();
rsz_c(c);
g.viewport(0,0,c.width,c.height);
g.clearColor(0,0,0,0);g.clearDepth(1.0);
g.enable(g.DEPTH_TEST);g.depthFunc(g.LEQUAL);
g.enable(g.BLEND);g.blendFunc(g.SRC_ALPHA,g.ONE_MINUS_SRC_ALPHA);
g.enable(g.CULL_FACE);g.cullFace(g.BACK);
g.clear(g.COLOR_BUFFER_BIT|g.DEPTH_BUFFER_BIT);
M_P(pm,60*PI/180,c.clientWidth/c.clientHeight,0.01,100.0);
M_T(mv,mv,[0,0,-ZF]);M_RX(mv,mv,RX);M_RY(mv,mv,RY);
M_I(nm,mv);M_TRP(nm,nm);
g.useProgram(p.P);
g.uniformMatrix4fv(p.UL.PM,false,pm);g.uniformMatrix4fv(p.UL.MVM,false,mv);g.uniformMatrix4fv(p.UL.NM,false,nm);
g.uniform1f(p.UL.AMB,0.3);g.uniform1f(p.UL.DF,1.0);g.uniform1f(p.UL.SF,0.5);g.uniform1f(p.UL.AF,1.0);
for(s=0;s<
