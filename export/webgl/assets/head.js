// Viewer state, controls and start-up. The text ends by opening the buffer
// list of init_b, which the page writer fills with one init_sb call per chunk.
var PI=Math.PI;
var K=null,ZF=1.75,ZSM=0.025,RX=PI*0.125,RY=PI*-0.125,anm=false,cpt=false,orb=false,msaa=2,RF=null,lrtms=0;
var cptreq=false,m_sx=0,m_sy=0,m_dx=0,m_dy=0,r_sx=0,r_sy=0,mflag=false,aflag=false;
var gl2s=false,exp=false,hpt=true;
var t_sx=0,t_sy=0,t_dx=0,t_dy=0,t_id0=-1,t_id1=-1,t0_x=0,t0_y=0,t1_x=0,t1_y=0,p_iz=0,p_id=0,p_cd=0;
function g(i){return document.getElementById(i);}
function RAF(){if(RF){window.requestAnimationFrame(RF);}}
function tgl_anm(){
anm=!anm;aflag=anm;rd();
g('play').style.display=anm?'none':'';
g('pause').style.display=anm?'':'none';
}
function tgl_fs(){
var d=document,de=d.documentElement,f;
if(!(d.fullscreenElement||d.webkitFullscreenElement||d.mozFullScreenElement||d.msFullscreenElement)){
f=de.requestFullscreen||de.webkitRequestFullscreen||de.mozRequestFullScreen||de.msRequestFullscreen;
if(f){f.call(de);}
}else{
f=d.exitFullscreen||d.webkitExitFullscreen||d.mozCancelFullScreen||d.msExitFullscreen;
if(f){f.call(d);}
}
}
function tgl_cpt(){cpt=!cpt;g('cpt').style.display=cpt?'block':'none';}
function cpt_img(){cptreq=true;rd();}
function zc(){if(ZF<0.25){ZF=0.25;}if(ZF>5.0){ZF=5.0;}}
function zm(s){ZF+=s*ZSM;zc();if(!anm){RAF();}}
function zmi(){zm(-10);}
function zmo(){zm(10);}
function rst_zm(){ZF=2.0;if(!anm){RAF();}}
function rst_orb(){RX=PI*0.125;RY=PI*-0.125;if(!anm){RAF();}}
var VSS='attribute vec3 aVP;attribute vec4 aVC;attribute vec3 aVN;'+
'uniform mat4 uPM;uniform mat4 uMVM;uniform mat4 uNM;uniform float uAF;'+
'varying highp vec4 vC;varying highp vec3 vP;varying highp vec3 vN;'+
'void main(void){vec4 e=uMVM*vec4(aVP,1.0);gl_Position=uPM*e;vP=e.xyz/e.w;'+
'vC=vec4(aVC.rgb,aVC.a*uAF);vN=(uNM*vec4(aVN,0.0)).xyz;}';
var FSS='precision highp float;'+
'varying highp vec4 vC;varying highp vec3 vP;varying highp vec3 vN;'+
'uniform float uAMB;uniform float uDF;uniform float uSF;'+
'void main(void){vec3 amb=vec3(1.0,1.0,1.0)*uAMB;vec3 dc=vec3(0.75,0.75,0.75);'+
'float d=max(dot(vN,vec3(0.0,0.0,1.0)),0.0);vec3 n=normalize(vN);vec3 l=normalize(-vP);float sp=0.0;'+
'if(max(dot(n,l),0.0)>0.0){sp=pow(max(dot(reflect(-l,n),normalize(-vP)),0.0),5.0);}'+
'vec3 li=amb+dc*d*uDF+vec3(sp*uSF*0.5);gl_FragColor=vec4(vC.rgb*li*vC.a,vC.a);}';
function main(){
var c=g('glc'),gl=null,sp,p,b;
try{gl=c.getContext('webgl2');gl2s=!!gl;}catch(e){gl=null;}
if(!gl){try{gl=c.getContext('webgl');}catch(e){gl=null;}}
if(!gl){try{gl=c.getContext('experimental-webgl');exp=!!gl;}catch(e){gl=null;}}
K=gl;
try{window.performance.now();}catch(e){hpt=false;}
if(exp){g('wglexp').style.display='block';}
if(!gl){g('ldp').style.display='none';g('nogl').style.display='block';return;}
sp=init_sp(gl,VSS,FSS);
p={P:sp,
AL:{VP:gl.getAttribLocation(sp,'aVP'),VN:gl.getAttribLocation(sp,'aVN'),VC:gl.getAttribLocation(sp,'aVC')},
UL:{PM:gl.getUniformLocation(sp,'uPM'),MVM:gl.getUniformLocation(sp,'uMVM'),NM:gl.getUniformLocation(sp,'uNM'),
AMB:gl.getUniformLocation(sp,'uAMB'),DF:gl.getUniformLocation(sp,'uDF'),SF:gl.getUniformLocation(sp,'uSF'),
AF:gl.getUniformLocation(sp,'uAF')}};
b=init_b(gl);
RF=function(now){
if(!hpt){now=Date.now();}
draw(gl,p,b);
if(anm&&!orb){
if(mflag){mflag=false;}else if(aflag){aflag=false;}else{RY+=0.001*(now-lrtms);}
RAF();
}
lrtms=now;
};
rd();
g('ldp').style.display='none';
hsync_pre();
hsync_post();
}
function hsync_pre(){
var h=window.location.hash,w=['light','silver','dark'],i;
for(i=0;i<3;i++){if(h.indexOf(w[i])>=0){g(w[i]).click();}}
}
function fd(s){return function(){var i,ids=['fs','anm','light','silver','dark'];for(i=0;i<5;i++){g(ids[i]).style.opacity=s;}};}
function hsync_post(){
var h=window.location.hash,i,ids=['fs','anm','light','silver','dark'];
if(h.indexOf('nomsaa')>=0){set_msaa(1);}
if(h.indexOf('animate')>=0&&!anm){tgl_anm();}
for(i=0;i<5;i++){g(ids[i]).style.opacity=0;}
if(h.indexOf('nomax')<0){g('fs').style.display='block';}
g('anm').style.display='block';
if(h.indexOf('notheme')<0){g('light').style.display='block';g('silver').style.display='block';g('dark').style.display='block';}
for(i=1;i<=20;i++){window.setTimeout(fd(i/20),50*i);}
}
function rd(){
var cc,gc,x,s;
if(!K||!RF){return;}
RF(hpt?window.performance.now():Date.now());
if(cptreq){
cptreq=false;
cc=g('crc');gc=g('glc');s=512*msaa;
cc.style.display='block';
x=cc.getContext('2d');
x.clearRect(0,0,s,s);
x.drawImage(gc,(gc.width-s)/2,(gc.height-s)/2,s,s,0,0,s,s);
g('glimg').src=cc.toDataURL();
cc.style.display='none';
}
}
function set_msaa(ml){
var c=g('crc');
msaa=ml;c.width=512*ml;c.height=512*ml;
if(K){rsz_c(g('glc'));}
}
function CMN(){var c=g('glc');return Math.min(c.height,c.width)*0.5/msaa;}
function ms_e(e){
var w,d;
if(!K){return;}
e.preventDefault();
w=e.wheelDelta?e.wheelDelta:-e.detail;
d=-w;
ZF+=(d>0)?-ZSM:ZSM;
zc();
if(!anm){RAF();}
}
function md_e(e){
e.preventDefault();
if(e.button!==0){return;}
orb=true;m_sx=e.clientX;m_sy=e.clientY;r_sx=RY;r_sy=RX;
}
function mm_e(e){
var cmn;
if(!K){return;}
e.preventDefault();
if(!orb){return;}
cmn=CMN();m_dx=e.clientX-m_sx;m_dy=e.clientY-m_sy;
RX=r_sy+(m_dy/cmn)*PI;RY=r_sx+(m_dx/cmn)*PI;
RAF();
}
function mu_e(e){
if(!K){return;}
e.preventDefault();
orb=false;mflag=true;RAF();
}
function kd_e(e){
var k;
if(!K){return;}
if(!(e.ctrlKey||e.metaKey)){return;}
k=e.keyCode;
if(k===65){tgl_anm();}
else if(k===70){tgl_fs();}
else if(k===67){tgl_cpt();}
else if(k===48){rst_zm();}
else if(k===72){rst_orb();}
else if(k===189||k===173){zmo();}
else if(k===187||k===61){zmi();}
else{return;}
e.preventDefault();
}
function td(a,b){var x=a.pageX-b.pageX,y=a.pageY-b.pageY;return Math.sqrt(x*x+y*y);}
function ts_e(e){
var t=e.touches;
if(!K){return;}
e.preventDefault();
if(t.length===1){orb=true;t_sx=t[0].pageX;t_sy=t[0].pageY;r_sx=RY;r_sy=RX;}
else if(t.length===2){
orb=false;t_id0=t[0].identifier;t_id1=t[1].identifier;
t0_x=t[0].pageX;t0_y=t[0].pageY;t1_x=t[1].pageX;t1_y=t[1].pageY;
p_id=td(t[0],t[1]);p_cd=p_id;p_iz=ZF;
}
}
function tm_e(e){
var t=e.touches,cmn;
if(!K){return;}
e.preventDefault();
if(t.length===1&&orb){
cmn=CMN();t_dx=t[0].pageX-t_sx;t_dy=t[0].pageY-t_sy;
RX=r_sy+(t_dy/cmn)*PI;RY=r_sx+(t_dx/cmn)*PI;
RAF();
}else if(t.length===2){
p_cd=td(t[0],t[1]);
ZF=p_iz+(p_id-p_cd)/CMN();
zc();
if(!anm){RAF();}
}
}
function te_e(){orb=false;}
function tc_e(){orb=false;}
function rsz_e(){if(!K){return;}rsz_c(g('glc'));}
function rsz_c(c){
var w=c.clientWidth*msaa,h=c.clientHeight*msaa;
if(c.width!==w||c.height!==h){c.width=w;c.height=h;if(!anm){rd();}}
}
function cglb(gl,t,d){var b=gl.createBuffer();gl.bindBuffer(t,b);gl.bufferData(t,d,gl.STATIC_DRAW);return b;}
function init_sb(gl,id){
return {V:cglb(gl,gl.ARRAY_BUFFER,F32A(E_V[id])),N:cglb(gl,gl.ARRAY_BUFFER,F32A(E_N[id])),
C:cglb(gl,gl.ARRAY_BUFFER,F32A(E_C[id])),I:cglb(gl,gl.ELEMENT_ARRAY_BUFFER,UI16A(E_T[id]))};
}
function init_b(gl){return[
