# The same bundle by another path: the example's folder holds one bundle.
resource "tivrak_morvik" "example" {
  local_bundle = "./bundles/storefront-redirects.tgz"
}
