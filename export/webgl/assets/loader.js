];
// The loading badges light one by one; the viewer starts on the tenth tick.
var _l=0,_la=null;
function _dl(i){var e=g(i);e.style.background='#606060';e.style.color='#FFFFFF';}
function _ls(){
var b=['l_css','l_htm','l_js','l_v','l_n','l_c','l_t'];
if(_l>=1&&_l<=7){_dl(b[_l-1]);}
if(_l===9){window.clearInterval(_la);main();}
_l++;
}
_la=window.setInterval(_ls,10);
