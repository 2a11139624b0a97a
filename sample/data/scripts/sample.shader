// Textures that are not named here get the engine's default: the image times the lightmap.

white
{
	{
		map $whiteimage
		blendFunc blend
		rgbGen vertex
		alphaGen vertex
	}
}

gfx/2d/bigchars
{
	nopicmip
	nomipmaps
	{
		map gfx/2d/bigchars.tga
		blendFunc blend
		rgbGen vertex
		alphaGen vertex
	}
}

console
{
	{
		map textures/clouds.tga
		rgbGen const ( 0.2 0.2 0.25 )
	}
}

menu/backdrop
{
	{
		map textures/clouds.tga
		tcMod scroll 0.01 0
	}
}

textures/sky
{
	skyparms - 384 -
	{
		map textures/clouds.tga
		tcMod scale 2 2
		tcMod scroll 0.01 0.005
	}
}

textures/mirror
{
	portal
	{
		map $whiteimage
		blendFunc blend
		rgbGen const ( 0.6 0.8 1 )
		alphaGen const 0.12
		depthWrite
	}
}

textures/arch
{
	{
		map $lightmap
	}
	{
		map textures/stone.tga
		blendFunc filter
		tcMod scale 2 10
	}
}

textures/lamp
{
	{
		map $whiteimage
		rgbGen const ( 1 0.88 0.6 )
	}
}

sprites/glow
{
	{
		map sprites/glow.tga
		blendFunc add
		rgbGen entity
	}
}

models/suit
{
	{
		map textures/panel.tga
		rgbGen lightingDiffuse
	}
	{
		map $whiteimage
		blendFunc filter
		rgbGen entity
	}
}

models/gem
{
	{
		map textures/clouds.tga
		tcGen environment
		rgbGen const ( 0.15 1 0.75 )
	}
	{
		map textures/panel.tga
		blendFunc filter
		rgbGen lightingDiffuse
	}
}
