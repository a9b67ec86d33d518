data "tivrak_cloudaccess_key" "example" {
  access_key_name = "storefront-s3-origin"
}

output "access_key" {
  value = {
    uid            = data.tivrak_cloudaccess_key.example.access_key_uid
    latest_version = data.tivrak_cloudaccess_key.example.latest_version
  }
}
