# A function found by its name; its latest code bundle is saved to local_bundle.
data "tivrak_morvik" "example" {
  name         = "storefront-redirects"
  local_bundle = "storefront-redirects.tgz"
}

output "morvik_version" {
  value = data.tivrak_morvik.example.version
}
