// Event wiring, theme gradients, the address options' themes, and the
// base64 and palette decoders that every page carries.
function EL(i,n,e){i.addEventListener(n,e,{passive:false});}
EL(window,'resize',rsz_e);
EL(g('cp'),'DOMMouseScroll',ms_e);EL(g('cp'),'mousewheel',ms_e);
EL(g('glc'),'mousedown',md_e);EL(window,'mousemove',mm_e);EL(window,'mouseup',mu_e);
EL(window,'keydown',kd_e);
EL(g('glc'),'touchstart',ts_e);EL(g('glc'),'touchmove',tm_e);EL(g('glc'),'touchend',te_e);EL(g('glc'),'touchcancel',tc_e);
function gd(a,b){g('cp').style.background='radial-gradient(circle,#'+a+a+a+',#'+b+b+b+')';}
hsync_pre();
function B642AB(b64){var b=atob(b64);var bl=b.length;var a=new ArrayBuffer(bl);var i,r=UI8A(a);for(i=0;i<bl;i++)r[i]=b.charCodeAt(i);return a;}
function UPCD(p,m){var CD=new Array(m.length),s;for(s=0;s<m.length;s++){var ms=m[s];var k=0,mi4,i,ml=ms.length,r=F32A(ml*4);for(i=0;i<ml;i++){mi4=ms[i]*4;r[k++]=p[mi4+0];r[k++]=p[mi4+1];r[k++]=p[mi4+2];r[k++]=p[mi4+3];}CD[s]=r;}return CD;}
