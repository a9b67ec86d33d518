data "tivrak_iam_user" "example" {
  ui_identity_id = "A-B-1CN7UZ"
}

output "user_email" {
  value = data.tivrak_iam_user.example.email
}
